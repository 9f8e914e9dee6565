#include "trackside/Destroy.h"
