// The viewer's Save as PDF: the open document, every page of it, into one PDF, the page shown as it is now.
#pragma once

#include <string>

#include "Vellumcraft.h"

namespace vcview {

// Writes pages 0 to pages - 1 of `source` into `target`: each as the file holds it, except page `shown`,
// which goes in as `shown_page` holds it where it was edited (turned or inverted). A page that can't be read
// writes nothing and answers its status.
int save_document_as_pdf(const std::string& source, UINT pages, UINT shown,
                         const Vellumcrafting::CVellumcraft& shown_page, bool edited, const std::string& target);

}  // namespace vcview
