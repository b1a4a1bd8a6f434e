/*
 * Applies the frame and colours of the sales window from the POS section of the setup file.
 * SetWindowsColor also records its choice on the window, which SwitchColourScheme reads to decide
 * which scheme to store for the next start.
 */
#include "pos/sale/appearance.h"

#include "common/settings/ini_file.h"
#include "common/settings/program_folder.h"
#include "common/ui/messages.h"
#include "pos/sale/form1.h"

#include <QFrame>

namespace {


// The selectors go by object name, so renaming a widget silently drops its rule.
const char* kDarkSheet = R"css(
    QWidget#Form1 { background: #101010; color: #f0f0f0; }
    QWidget#Form1 QLabel { color: #f0f0f0; }
    QLabel#Label_Big { color: #1a1a1a; }
    QWidget#Form1 QGroupBox { color: #f0f0f0; border: 1px solid #505050; margin-top: 10px; }
    QWidget#Form1 QGroupBox::title { subcontrol-origin: margin; left: 8px; }
    QWidget#Form1 QLineEdit, QWidget#Form1 QComboBox { background: #202020; color: #ffff80; border: 1px solid #606060; }
    QFrame#Panel_Keys { background: #181818; border: 1px solid #404040; }
    QLabel#Label_Title { background: #1f3f7f; color: white; padding: 4px; }
)css";

const char* kLightSheet = R"css(
    QLabel#Label_Title { background: #0075bc; color: white; padding: 4px; }
    QWidget#Form1 QGroupBox { color: black; border: 1px solid #0075bc; margin-top: 10px; }
    QWidget#Form1 QGroupBox::title { subcontrol-origin: margin; left: 8px; }
    QLineEdit#Edit_Zje, QLineEdit#Edit_Zsl { color: #c00000; }
    QFrame#Panel_Keys { border: 1px solid #0075bc; }
)css";

} // namespace

void SetBorderStyle(TForm1& form)
{
    const bool borderless = SysSetupIni().ReadInteger("POS", "ms", 1) != 0;
    // Without a stored value the window is borderless. Qt hides a visible window when its flags
    // change, so it must be shown again afterwards.
    form.setWindowFlag(Qt::FramelessWindowHint, borderless);
}

void SetWindowsColor(TForm1& form)
{
    const bool dark = SysSetupIni().ReadInteger("POS", "ys", 0) != 0;
    // Remembers the scheme really applied, since the stored setting may change while the window is
    // open.
    form.setProperty("darkScheme", dark);
    form.setStyleSheet(QString::fromUtf8(dark ? kDarkSheet : kLightSheet));
}

bool DarkSchemeInEffect(const TForm1& form) { return form.property("darkScheme").toBool(); }

void SwitchColourScheme()
{
    // Goes by the scheme in effect, not the stored one, so switching twice before a restart stores
    // the same value both times.
    if (Form1 && DarkSchemeInEffect(*Form1)) {
        InfoBox(QStringLiteral("窗口颜色已经切换成白色，重新软件后生效！"));
        SysSetupIni().WriteInteger("POS", "ys", 0);
    } else {
        InfoBox(QStringLiteral("窗口颜色已经切换成黑色，重新软件后生效！"));
        SysSetupIni().WriteInteger("POS", "ys", 1);
    }
}
