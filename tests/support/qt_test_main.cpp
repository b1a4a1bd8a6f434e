#include "common/ui/application.h"
#include "engine/common/password.h"
#include "common/ui/ui_test_handler.h"

#include <QApplication>
#include <gtest/gtest.h>

// Screens are created under the offscreen platform; one application object serves every test.
// The programs' set-up is in force. No message box or modal dialog may block a test: one that no handler expects fails the test.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpApplication(QStringLiteral("测试程序")); // the habits both programs start with
    SetUiTestMode(true);
    SetUiTestFailureCallback([](const QString& failure) { ADD_FAILURE() << failure.toStdString(); });
    engine::SetPasswordHashCost(engine::PasswordHashCost::TestMinimum); // the hashing tests switch back
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
