#include "batch/finished_output.h"

#include "image/image_buffer.h"
#include "persist/parameter_file.h"
#include "persist/plovenar_doc.h"
#include "persist/text_fields.h"
#include "persist/text_file.h"

bool OutputComplete(const std::string& picture, CSize size, const CDeepFrame* place) {
  CImageBuffer image;
  if (image.ReadPicture(picture) != 1 || image.GetSize() != size) return false;
  std::string text;
  if (!ReadTextFile(CompanionPath(picture, "plv"), text)) return false;
  CParameterSet set;
  bool bNewViewOnZoom = false;
  if (ReadParameterFile(SplitLines(text), set, bNewViewOnZoom) == 0) return false;
  if (!place) return true;
  // The deep lines as written (the file's magnification proper follows from its window).
  return set.m_deep.strCenterRe == place->re &&
         set.m_deep.strCenterIm == place->im &&
         set.m_deep.strMagnification == place->magnification;
}
