/*
 * Builds a group box of caption and value labels from a list of field descriptions and hands each
 * value label back through its description's pointer, so that the caller can fill it later.
 */
#include "common/members/member_info_group.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

QGroupBox* NewMemberInfoGroup(QWidget* parent, std::initializer_list<TMemberInfoField> fields)
{
    auto* group = new QGroupBox(QStringLiteral("会员信息"), parent);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto* grid = new QGridLayout(group);
    int at = 0;
    for (const TMemberInfoField& f : fields) {
        auto* value = new QLabel(group);
        value->setObjectName(QString::fromLatin1(f.labelName));
        value->setMinimumWidth(120);
        auto* caption = new QLabel(QString::fromUtf8(f.caption), group);
        caption->setBuddy(value);
        // Two pairs per row over four columns: with at = 3 the caption goes to row 1, column 2 and
        // the value to column 3.
        grid->addWidget(caption, at / 2, (at % 2) * 2);
        grid->addWidget(value, at / 2, (at % 2) * 2 + 1);
        *f.label = value;
        ++at;
    }
    return group;
}
