#include "app/settings_store.h"

// The interface has no state of its own; this unit only anchors it.
