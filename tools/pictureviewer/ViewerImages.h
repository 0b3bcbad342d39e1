#pragma once
// The tool-bar pictures of the picture viewer, drawn in code: loading a
// picture, the whole picture, zoom out, zoom in and closing.

#include <QIcon>

enum class ViewerImage { LoadPicture, ViewAll, ZoomOut, ZoomIn, Exit };

QIcon ViewerImageIcon(ViewerImage image);

