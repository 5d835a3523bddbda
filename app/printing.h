// Printing a document's picture: as large as the page allows, its shape kept.
#pragma once

class QPrinter;
class CPlovenarDoc;

// False when there is no picture or the printer cannot be painted on.
bool PrintPicture(const CPlovenarDoc& doc, QPrinter& printer);
