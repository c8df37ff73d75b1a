// Answers the "lost beans" problem: how to bind a phone number.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class LostFeedbackWnd : public CBaseTipWnd {};
