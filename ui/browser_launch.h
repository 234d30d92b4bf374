// Opening a web address in the system's browser, and the site address that map links start with.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// Runs the system's open command for HTML files on url, handing url over as one argument.
void OpenInBrowser(const wxString& url);

// The web-site address that precedes a location's map path: CheckedMapSite of ARDENLO_MAP_SITE.
wxString MapSiteAddress();

// A site address that a map path can follow without reaching into its host: value, trimmed, when
// it is an http or https address with a host (no user part) and at most a path (no query, no
// fragment), with a slash added when it does not end in one; "https://www.openstreetmap.org/" when
// value is empty or blank, and also, with a message on stderr, when it is anything else.
wxString CheckedMapSite(const wxString& value);

// What the browser launch does with a URL before it becomes an argument: every byte that a URL
// may not hold, a "%" that starts no escape and a leading "-" are percent-encoded.
wxString EncodeUrlArgument(const wxString& url);

// Splits the open command that the file type gives for a placeholder file name into arguments
// and puts url in place of the placeholder; the "file://" rule applies to the result.
wxArrayString BuildBrowserArguments(const wxString& commandWithPlaceholder, const wxString& placeholder,
                                    const wxString& url);
