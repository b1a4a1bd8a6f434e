#pragma once
// What a screen reader calls an input box: the label in front of it. Every label whose text ends in a
// colon ("客户名称：") is linked to the control laid out right after it (the next cell of its grid row,
// the field of its form row, the next item of its box): it becomes the label's buddy, or, where the two
// lie in different parents, the control takes the label's text as its accessible name. A check box
// in front of the box it switches on ("预付款" [0.00]) names that box. Controls that already have a
// buddy or a name keep them.
//
// SetUpApplication installs the linking for every window when it is shown; a screen docked into a
// window later (a tab page) is linked by whoever docks it.
class QWidget;

void LinkLabelsToControls(QWidget* root);
void InstallLabelLinks();
