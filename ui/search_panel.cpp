// The main search panel: its construction, the search page and the two HTML pages.
#include "search_panel.h"

#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/html/htmlfilt.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stream.h>
#include <wx/sysopt.h>
#include <wx/textctrl.h>

#include "filter_choice.h"
#include "image_panels.h"
#include "search_preparation.h"
#include "window_ids.h"

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

wxIMPLEMENT_CLASS(Corvana, wxPanel);

wxBEGIN_EVENT_TABLE(Corvana, wxPanel)
    EVT_BUTTON(FindButtonId, Corvana::OnFindLocations)
    EVT_CHOICE(ProviderChoiceId, Corvana::OnProviderSelected)
    EVT_CHOICE(LocationTypeChoiceId, Corvana::OnLocationTypeSelected)
    EVT_CHOICE(CountryChoiceId, Corvana::OnCountrySelected)
    EVT_CHOICE(CityChoiceId, Corvana::OnCitySelected)
    EVT_CHOICE(StateChoiceId, Corvana::OnStateSelected)
wxEND_EVENT_TABLE()

namespace {
const wxColour White(255, 255, 255);
const wxColour DarkBlue(0, 0, 160);

wxFont SmallFont(wxFontFamily family, wxFontWeight weight) {
    return wxFont(8, family, wxFONTSTYLE_NORMAL, weight, false, wxEmptyString, wxFONTENCODING_DEFAULT);
}

wxString CountText(long count) { return wxString::Format("%ld", count); }

// The local pages are named ".htm", which the desktop's type database may call XHTML; they are
// HTML all the same and must not be shown as source.
class LocalPageFilter : public wxHtmlFilter {
public:
    bool CanRead(const wxFSFile& file) const override {
        const wxString location = file.GetLocation().Lower();
        return location.EndsWith(".htm") || location.EndsWith(".html");
    }

    // Our pages are UTF-8; anything else is taken byte for byte as Latin-1.
    wxString ReadFile(const wxFSFile& file) const override {
        wxInputStream* stream = file.GetStream();
        if (stream == nullptr) return wxEmptyString;
        std::string bytes;
        char buffer[4096];
        while (stream->Read(buffer, sizeof buffer).LastRead() > 0) bytes.append(buffer, stream->LastRead());
        wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
        if (text.empty() && !bytes.empty()) text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
        return text;
    }
};

void RegisterLocalPageFilter() {
    static bool registered = false;
    if (!registered) {
        wxHtmlWindow::AddFilter(new LocalPageFilter);
        registered = true;
    }
}

// A check box whose background colour fills the box and its label and leaves the indicator as the
// theme draws it. GTK 3 themes draw a checked indicator as a background of its own (a filled
// square under a white mark); the library sets the colour on every part of the check box, and a
// white one then leaves a checked box looking empty.
class ThemedMarkCheckBox : public wxCheckBox {
public:
    using wxCheckBox::wxCheckBox;

#ifdef __WXGTK__
    ~ThemedMarkCheckBox() override {
        if (m_boxStyle != nullptr) g_object_unref(m_boxStyle);
    }

protected:
    void DoApplyWidgetStyle(GtkRcStyle* style) override {
        GtkWidget* box = GetHandle();
        GtkWidget* label = GTK_IS_CHECK_BUTTON(box) ? gtk_bin_get_child(GTK_BIN(box)) : nullptr;
        if (label == nullptr) {
            wxCheckBox::DoApplyWidgetStyle(style);
            return;
        }
        // The label takes fonts and colours as the library gives them; the box itself only its
        // background, on its own node, which its indicator does not inherit.
        GTKApplyStyle(label, style);
        if (m_boxStyle == nullptr) {
            m_boxStyle = gtk_css_provider_new();
            gtk_style_context_add_provider(gtk_widget_get_style_context(box), GTK_STYLE_PROVIDER(m_boxStyle),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        wxString css;
        if (m_backgroundColour.IsOk())
            css = "checkbutton{background-image:none;background-color:" +
                  m_backgroundColour.GetAsString(wxC2S_CSS_SYNTAX) + ";}";
        gtk_css_provider_load_from_data(m_boxStyle, css.utf8_str(), -1, nullptr);
    }

private:
    GtkCssProvider* m_boxStyle = nullptr;
#endif
};

wxStaticText* NewText(wxWindow* parent, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize) {
    return new wxStaticText(parent, wxID_STATIC, label, pos, size, 0, "message");
}

}  // namespace

Corvana::Corvana(wxWindow* parent, wxWindowID id, const wxString& /*caption*/, const wxPoint& pos, const wxSize& size,
                 long style)
    : wxPanel(parent, id, pos, size, style, "panel") {
    m_frame = parent;
    m_countryId = std::make_unique<wxString>(AnyId);
    m_providerId = std::make_unique<wxString>(AnyId);
    m_locationTypeId = std::make_unique<wxString>(AnyId);
    m_cityId = std::make_unique<wxString>(AnyId);
    m_stateId = std::make_unique<wxString>(AnyId);
    BuildPages();
    FillChoices();
    m_countryChoice->SetStringSelection(_("United States (US)"));
    UpdateCountry();
    m_needLocationTable = true;
    m_filterMode = true;
    StartSearchPreparation(*this);
}

Corvana::~Corvana() = default;

void Corvana::BuildPages() {
    RegisterLocalPageFilter();

    m_notebook = new wxNotebook(this, NotebookId, wxDefaultPosition, wxSize(550, 450), 0, "notebook");
    m_searchPage = new wxPanel(m_notebook, SearchPageId, wxDefaultPosition, wxDefaultSize, 0, "panel");
    auto* pageGrid = new wxFlexGridSizer(1, 3, 0, 0);
    m_searchPage->SetSizer(pageGrid);
    m_searchPage->SetAutoLayout(true);

    // The fixed gaps (a 13-pixel indent and the minimum row heights) are plain spacers: this
    // library's sizers would give hidden spacer windows no room.
    auto* column = new wxBoxSizer(wxVERTICAL);
    pageGrid->Add(column, 5, wxALIGN_CENTER | wxALL, 8);

    column->Add(NewText(m_searchPage, "", wxPoint(0, 0), wxSize(1, 5)), 0, wxALIGN_CENTER_HORIZONTAL, 0);

    auto* countsRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(countsRow, 0, wxTOP, 5);
    countsRow->Add(13, 24, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    m_hotspotCountText = NewText(m_searchPage, _("999999"), wxPoint(72, 97), wxSize(40, -1));
    countsRow->Add(m_hotspotCountText, 0, wxALIGN_CENTER_VERTICAL, 0);
    m_hotspotCountCaption = NewText(m_searchPage, _("Hotspots"));
    countsRow->Add(m_hotspotCountCaption, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_locationCountText = NewText(m_searchPage, _("999999"), wxPoint(72, 97), wxSize(40, -1));
    countsRow->Add(m_locationCountText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 15);
    m_locationCountCaption = NewText(m_searchPage, _("Locations"));
    countsRow->Add(m_locationCountCaption, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    m_countryCountText = NewText(m_searchPage, _("999"), wxPoint(196, 97), wxSize(35, -1));
    countsRow->Add(m_countryCountText, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 15);
    m_countryCountCaption = NewText(m_searchPage, _("Countries"));
    countsRow->Add(m_countryCountCaption, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // These items follow their labels, not their creation sizes.
    for (wxWindow* w : {static_cast<wxWindow*>(m_hotspotCountText), static_cast<wxWindow*>(m_locationCountText),
                        static_cast<wxWindow*>(m_countryCountText)}) {
        w->SetMinSize(wxDefaultSize);
    }

    auto* introRow1 = new wxBoxSizer(wxHORIZONTAL);
    column->Add(introRow1, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 0);
    introRow1->Add(13, 15, 0, wxALIGN_CENTER_VERTICAL, 5);
    m_introLine1 =
        NewText(m_searchPage, _("Use our search tools below to find the nearest"), wxDefaultPosition, wxSize(300, -1));
    introRow1->Add(m_introLine1, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM, 0);

    auto* introRow2 = new wxBoxSizer(wxHORIZONTAL);
    column->Add(introRow2, 0, wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT, 0);
    introRow2->Add(13, 24, 0, wxALIGN_CENTER_VERTICAL, 2);
    m_introLine2 = NewText(m_searchPage, _("hotspots in your desired location."), wxDefaultPosition, wxSize(300, -1));
    introRow2->Add(m_introLine2, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 0);

    auto* freeRow = new wxBoxSizer(wxHORIZONTAL);
    column->Add(freeRow, 0, wxLEFT | wxRIGHT, 0);
    freeRow->Add(13, 24, 0, wxALIGN_CENTER_VERTICAL, 2);
    m_freeOnlyCheck = new ThemedMarkCheckBox(m_searchPage, FreeOnlyCheckId, _("Search only free hotspots"),
                                             wxDefaultPosition, wxSize(200, -1), 0, wxDefaultValidator, "check");
    m_freeOnlyCheck->SetValue(false);
#ifdef __WXGTK__
    // The box keeps its 200 pixels; a longer label (a translation, a larger font) is cut with an
    // ellipsis. GTK would otherwise be asked to fit the whole label in less room than it needs.
    if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(m_freeOnlyCheck->GetHandle())); GTK_IS_LABEL(label)) {
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
    }
#endif
    freeRow->Add(m_freeOnlyCheck, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP, 3);

    // One filter block: a caption row above a control row, each behind its 13-pixel indent.
    struct BlockLook {
        int controlGapHeight = 24;
        int controlFlags = wxALIGN_CENTER_VERTICAL | wxALL;
        int captionRowFlags = wxLEFT;
        int controlRowFlags = wxALIGN_CENTER_HORIZONTAL | wxALL;
    };
    auto addBlock = [&](wxStaticText* caption, wxWindow* control, const BlockLook& look) {
        auto* block = new wxBoxSizer(wxVERTICAL);
        column->Add(block, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 3);
        auto* captionRow = new wxBoxSizer(wxHORIZONTAL);
        block->Add(captionRow, 0, look.captionRowFlags, 0);
        captionRow->Add(13, 13, 0, wxALIGN_CENTER_VERTICAL, 5);
        captionRow->Add(caption, 0, wxALIGN_BOTTOM | wxALL, 0);
        auto* controlRow = new wxBoxSizer(wxHORIZONTAL);
        block->Add(controlRow, 0, look.controlRowFlags, 0);
        controlRow->Add(13, look.controlGapHeight, 0, wxALIGN_CENTER_VERTICAL, 5);
        controlRow->Add(control, 0, look.controlFlags, 0);
    };
    const BlockLook usual;
    BlockLook stateLook;  // the state choice is not centred vertically
    stateLook.controlFlags = wxALL;
    BlockLook postalLook;
    postalLook.controlGapHeight = 13;
    postalLook.captionRowFlags = postalLook.controlRowFlags = wxALL;
    BlockLook radiusLook;
    radiusLook.controlGapHeight = 13;
    const wxSize controlSize(299, -1);

    m_countryCaption = NewText(m_searchPage, _("Country"));
    m_countryChoice = new FilterChoice(m_searchPage, CountryChoiceId, wxDefaultPosition, controlSize, 0, nullptr, 0);
    addBlock(m_countryCaption, m_countryChoice, usual);

    m_stateCaption = NewText(m_searchPage, _("State / Province"));
    m_stateChoice = new FilterChoice(m_searchPage, StateChoiceId, wxPoint(99, 100), controlSize, 0, nullptr, 0);
    addBlock(m_stateCaption, m_stateChoice, stateLook);

    m_cityCaption = NewText(m_searchPage, _("City"));
    m_cityChoice = new FilterChoice(m_searchPage, CityChoiceId, wxPoint(99, 150), controlSize, 0, nullptr, 0);
    addBlock(m_cityCaption, m_cityChoice, usual);

    m_providerCaption = NewText(m_searchPage, _("Provider"));
    m_providerChoice = new FilterChoice(m_searchPage, ProviderChoiceId, wxPoint(99, 200), controlSize, 0, nullptr, 0);
    addBlock(m_providerCaption, m_providerChoice, usual);

    m_locationTypeCaption = NewText(m_searchPage, _("Location Type"));
    m_locationTypeChoice =
        new FilterChoice(m_searchPage, LocationTypeChoiceId, wxPoint(99, 250), controlSize, 0, nullptr, 0);
    addBlock(m_locationTypeCaption, m_locationTypeChoice, usual);

    m_postalCodeCaption = NewText(m_searchPage, _("Zip Code / Postal Code"));
    m_postalCodeText = new wxTextCtrl(m_searchPage, PostalCodeTextId, "", wxPoint(99, 300), controlSize, 0,
                                      wxDefaultValidator, "text");
    addBlock(m_postalCodeCaption, m_postalCodeText, postalLook);

    m_radiusCaption = NewText(m_searchPage, _("Distance Radius (Miles)"));
    m_radiusChoice = new FilterChoice(m_searchPage, RadiusChoiceId, wxPoint(99, 350), controlSize, 0, nullptr, 0);
    addBlock(m_radiusCaption, m_radiusChoice, radiusLook);

    auto* findButton = new wxButton(m_searchPage, FindButtonId, _("Find Locations"), wxPoint(199, 350), wxSize(100, -1),
                                    0, wxDefaultValidator, "button");
    column->Add(findButton, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

    m_brandGraphic = new EmpowersGraphic(m_searchPage, BrandGraphicId, wxDefaultPosition, wxSize(234, 333), 0);
    pageGrid->Add(m_brandGraphic, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT, 5);

    m_notebook->AddPage(m_searchPage, _("Find Hotspots"), false, -1);

    m_setupPage = new wxPanel(m_notebook, SetupPageId, wxDefaultPosition, wxDefaultSize, 0, "panel");
    m_setupHtml =
        new wxHtmlWindow(m_setupPage, SetupHtmlId, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, "htmlWindow");
    m_notebook->AddPage(m_setupPage, _("Wi-Fi Setup"), false, -1);

    m_offersPage = new wxPanel(m_notebook, OffersPageId, wxDefaultPosition, wxDefaultSize, 0, "panel");
    m_offersHtml = new wxHtmlWindow(m_offersPage, OffersHtmlId, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO,
                                    "htmlWindow");
    m_notebook->AddPage(m_offersPage, _("Special Offers"), false, -1);

    m_mainSizer = new wxFlexGridSizer(2, 1, 0, 0);
    m_mainSizer->AddGrowableRow(1);
    m_mainSizer->AddGrowableCol(0);
    SetSizer(m_mainSizer);
    SetAutoLayout(true);

    auto* header = new HeaderPanel(this, HeaderPanelId, wxDefaultPosition, wxSize(550, 53), 0);
    m_mainSizer->Add(header, 1, wxEXPAND | wxALL, 0);
    m_mainSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 10);

    for (auto [page, html] : {std::pair{m_setupPage, m_setupHtml}, std::pair{m_offersPage, m_offersHtml}}) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(html, 1, wxEXPAND, 0);
        page->SetSizer(sizer);
        page->SetAutoLayout(true);
        // Until the layout gives it its page, a view is 1 pixel square: the page loaded below would
        // be laid out that narrow, and GTK then squeezes its scroll bars below their least size.
        html->SetSize(m_notebook->GetSize());
    }

    for (wxStaticText* t :
         {m_introLine1, m_introLine2, m_hotspotCountCaption, m_locationCountCaption, m_countryCountCaption}) {
        t->SetFont(SmallFont(wxFONTFAMILY_DEFAULT, wxFONTWEIGHT_BOLD));
        t->SetBackgroundColour(White);
    }
    for (wxStaticText* t : {m_hotspotCountText, m_locationCountText, m_countryCountText}) {
        t->SetFont(SmallFont(wxFONTFAMILY_SWISS, wxFONTWEIGHT_BOLD));
        t->SetForegroundColour(DarkBlue);
        t->SetBackgroundColour(White);
    }
    for (wxStaticText* t : {m_countryCaption, m_stateCaption, m_cityCaption, m_providerCaption, m_locationTypeCaption,
                            m_postalCodeCaption}) {
        t->SetBackgroundColour(White);
    }
    m_freeOnlyCheck->SetBackgroundColour(White);
    m_searchPage->SetBackgroundColour(White);
    header->SetBackgroundColour(White);

    m_hotspotCountText->SetLabel(CountText(HotspotCount));
    m_countryCountText->SetLabel(CountText(CountryTable.count));
    m_locationCountText->SetLabel(CountText(AllLocations.LastIndex() + 1));

    // The pages are plain HTML, known by their extension; asking the system's MIME database
    // instead makes the library read all of it while the main window opens.
    wxSystemOptions::SetOption("filesys.no-mimetypesmanager", 1);
    m_setupHtml->LoadPage("html/index.htm");
    m_offersHtml->LoadPage("html/promo.htm");

    for (const char* radius : {" ", "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100"}) {
        m_radiusChoice->Append(radius);
    }

    BuildResultsPage();

    // The notebook asks for the room of its largest page (plus its tabs), not for the size it was
    // created with.
    wxSize largest;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        if (wxSizer* sizer = m_notebook->GetPage(i)->GetSizer()) largest.IncTo(sizer->GetMinSize());
    }
    m_notebook->SetMinSize(m_notebook->CalcSizeFromPage(largest));
}
