// lvl2EndPointTrig: a volume at the end of level 2's boarding points. Whatever enters it (the boarding
// points "pass1" ... "pass6" included) changes nothing, so it takes part in no phase of the frame.
#pragma once

#include "platform/engine/Services.h"

class lvl2EndPointTrig : public engine::Component {};
