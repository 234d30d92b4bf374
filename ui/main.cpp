// The program entry: registers the application object with the library.
#include "main_app.h"

wxIMPLEMENT_APP(MainApp);
