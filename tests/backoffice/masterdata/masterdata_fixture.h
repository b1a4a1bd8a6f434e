#pragma once
// A back-office session against a real server with the account set "shop", for the master-data
// dialogs and screens: direct SQL on the set's database to put rows in place and read them back.
#include "backoffice/session_fixture.h"

#include "common/ui/controls.h"
#include "common/ui/dialogs.h"
#include "server/store/account_sets.h"
#include "server/store/database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

namespace backoffice_testing {

class MasterDataSession : public BackOfficeSession {
protected:
    void SetUp() override
    {
        BackOfficeSession::SetUp();
        startServer();
        U_Name = QStringLiteral("admin");
        Chain_ID = QStringLiteral("01");
    }

    server::store::AccountSet& shop() { return *server->app().accounts().find("shop"); }

    // Runs statements on the set's database in one transaction.
    void sql(const std::string& text)
    {
        shop().write([&](server::store::Database& db) { db.exec(text); });
    }
    // The first column of the first row as text ("" when there is no row).
    std::string value(const std::string& query)
    {
        auto db = shop().connect();
        return db->scalar(query);
    }
    double number(const std::string& query)
    {
        const std::string v = value(query);
        return v.empty() ? 0.0 : std::stod(v);
    }
};

// Types into a box as a person does: the box gets the focus, its text is selected and replaced.
inline void Retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
    else TypeText(box, text);
}

inline QString FocusName(QWidget* form)
{
    QWidget* w = form->focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace backoffice_testing
