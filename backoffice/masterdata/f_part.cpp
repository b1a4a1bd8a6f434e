/*
 * Answers each request for the class tree with null.
 */
#include "backoffice/masterdata/f_part.h"

QTreeWidget* ProductListClassTree() { return nullptr; }
