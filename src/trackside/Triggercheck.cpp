#include "trackside/Triggercheck.h"
