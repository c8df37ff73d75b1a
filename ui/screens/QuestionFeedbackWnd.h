// Answers the VIP problem: the contact form, then a success page.
#pragma once

#include "ui/screens/BaseTipWnd.h"

class QuestionFeedbackWnd : public CBaseTipWnd {};
