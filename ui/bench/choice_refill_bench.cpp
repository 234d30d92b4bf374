// Measures a refill (clear and fill) of the filter choice at several sizes, against the library's
// own one-by-one fill. Needs a display: run under xvfb-run.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include "filter_choice.h"

namespace {

// Callers multiply the result by 1000 to get milliseconds.
double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The items point into ids, so ids must outlive them. Because of the reserve, push_back never
// reallocates, so the earlier c_str pointers stay valid. For example, i = 0 gives the text "City
// number 0" and the id "100000".
std::vector<FilterChoice::Item> MakeItems(int n, std::vector<std::string>& ids) {
    ids.clear();
    ids.reserve(n);
    std::vector<FilterChoice::Item> items;
    items.reserve(n);
    for (int i = 0; i < n; ++i) {
        ids.push_back(std::to_string(100000 + i));
        items.emplace_back(wxString::Format("City number %d", i), ids.back().c_str());
    }
    return items;
}

}  // namespace

int main(int argc, char** argv) {
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* panel = new wxPanel(frame);
    auto* fast = new FilterChoice(panel, wxID_ANY, wxDefaultPosition, wxSize(299, -1), 0, nullptr, 0);
    auto* plain = new wxChoice(panel, wxID_ANY, wxPoint(0, 40), wxSize(299, -1));
    frame->Show();

    std::printf("%8s  %14s  %14s  %14s\n", "items", "refill (ms)", "clear (ms)", "plain wxChoice");
    for (int n : {1000, 3000, 10000}) {
        std::vector<std::string> ids;
        const auto items = MakeItems(n, ids);
        // Two rounds, so that the second refill also clears a full list, as the cascade does.
        double refill = 0, clear = 0;
        // Each round overwrites refill and clear, so only the second round's times are printed.
        for (int round = 0; round < 2; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            fast->Clear();
            const auto t1 = std::chrono::steady_clock::now();
            fast->AppendAll(items);
            fast->SetSelection(0);
            const auto t2 = std::chrono::steady_clock::now();
            refill = Seconds(t2 - t0) * 1000;
            clear = Seconds(t1 - t0) * 1000;
        }
        // The check compares the pointer for the last item with ids.back(), so it holds only if
        // the choice keeps the pointer it was given.
        if (fast->GetCount() != static_cast<unsigned>(n) ||
            static_cast<const char*>(fast->GetClientData(n - 1)) != ids.back().c_str()) {
            std::fprintf(stderr, "wrong contents after refill\n");
            return 1;
        }
        double plainTime = -1;
        if (n <= 3000) {  // the one-by-one fill grows quadratically; 10,000 would take many seconds
            const auto t0 = std::chrono::steady_clock::now();
            plain->Clear();
            for (const auto& item : items) plain->Append(item.first, const_cast<char*>(item.second));
            plain->SetSelection(0);
            plainTime = Seconds(std::chrono::steady_clock::now() - t0) * 1000;
            // Empties the plain choice again, so that the next size starts from an empty list.
            plain->Clear();
        }
        // "(skipped)" appears in place of a time for the sizes that were not timed.
        std::printf("%8d  %14.1f  %14.1f  %14s\n", n, refill, clear,
                    plainTime < 0 ? "(skipped)" : wxString::Format("%.1f ms", plainTime).utf8_str().data());
    }
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
