// Answers the "paid content" problem with the common frame.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class DynFeedbackWnd : public CBaseTipWnd {};
