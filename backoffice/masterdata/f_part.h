#pragma once
// TF_Part "商品信息": the product catalogue screen.
class QTreeWidget;

// The class tree of the open product list, or null when the screen is not open.
QTreeWidget* ProductListClassTree();
