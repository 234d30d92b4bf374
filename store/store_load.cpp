// The start-up load without a progress dialog.
#include "store_load.h"

void LoadStore() {
    for (const StartUpLoad& step : StartUpLoads) step.load();
}
