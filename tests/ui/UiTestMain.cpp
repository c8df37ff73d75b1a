// The UI tests run with the common controls and GDI+ set up, the UI font chosen and the program's
// registrations made, as the first screen of the program leaves the process.
#include "ui/pictures/UiEnvironment.h"

#include <windows.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CUiEnvironment::Instance().Ensure();
    const int result = RUN_ALL_TESTS();
    CUiEnvironment::Instance().Shutdown();
    CoUninitialize();
    return result;
}
