#include "trackside/lvl2EndPointTrig.h"
