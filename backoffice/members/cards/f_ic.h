#pragma once
// TF_ic "会员IC卡设置": the member-card reader settings (card reading on, card kind, reader port, card
// password). They are saved to the account set's Sys_Setup row, from which every workstation copies
// them at its next start, and to this workstation's Sys_Setup.ini [IC], which the card reading reads.
// A modal dialog from the menu, or embedded in a page of the member hub without its "退出".
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKeyMap;

class TF_ic : public QDialog {
    Q_OBJECT
public:
    explicit TF_ic(QWidget* parent = nullptr);
    ~TF_ic() override;

    QCheckBox* CheckBox1;  // 启用IC卡
    QComboBox* ComboBox1;  // 选择IC卡类型：
    QComboBox* ComboBox2;  // 读卡器端口：
    QLineEdit* Edit1;      // IC卡密码： (masked)
    QLabel* Label5;        // the password note of the card kind
    QPushButton* Button1;  // 保存
    QPushButton* Button2;  // 退出

    void Save();
    // Lives in `page` as a part of a screen: no border, no "退出", Esc runs `close` (the screen's own).
    void Embed(QWidget* page, const std::function<void()>& close);

private:
    void ShowSettings();
    void ShowPasswordNote();

    TKeyMap* keys_;
};

extern TF_ic* F_ic;

// The refusal of the password for the card kind (0 "4442卡", 1 "M1卡"), or empty when it passes; with
// card reading off every password passes.
QString CardPasswordRefusal(bool readingOn, int cardKind, const QString& password);
// The update of the account set's card settings; `scrambled` is the stored form of the password.
QString CardSettingsSql(bool readingOn, int cardKind, int port, const QString& scrambled);
// The stored form of a password: scrambled under the card-password key, empty for an empty password
// (so that the card reading presents the factory code).
QString StoredCardPassword(const QString& password);
