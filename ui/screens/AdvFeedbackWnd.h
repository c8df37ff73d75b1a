// Answers the "too many ads" problem: the ads were switched off.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class AdvFeedbackWnd : public CBaseTipWnd {};
