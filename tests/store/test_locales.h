// Switching the C library's locale in tests: a UTF-8 desktop locale and German in Latin-1, generated
// with localedef into a private directory when the system lacks them.
#pragma once

// Each selects a locale for LC_ALL, from the system's or, failing that, generated; false when
// neither is possible.
// German with Latin-1 bytes: a decimal comma, and accented letters that fold.
bool SelectLatin1Locale();
// A UTF-8 locale as today's desktops run: no single byte above 127 is a letter there.
bool SelectUtf8Locale();
// Back to the C locale.
void SelectCLocale();
