#pragma once
// The group "会员信息" at the top of every member dialog: a caption and its value label per field,
// two fields to a line. The caller fills the labels.
#include <initializer_list>

class QGroupBox;
class QLabel;
class QWidget;

struct TMemberInfoField {
    const char* caption;   // "会员编号："
    const char* labelName; // the value label's control name
    QLabel** label;        // receives the value label
};

QGroupBox* NewMemberInfoGroup(QWidget* parent, std::initializer_list<TMemberInfoField> fields);
