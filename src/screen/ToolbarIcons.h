#pragma once

#include <QIcon>

enum class ToolbarIcon { Home, Save, AddLine, DeleteLine, Query, Print, Example, Help, End };

// The toolbar pictures, drawn here in a few strokes.
QIcon DrawToolbarIcon(ToolbarIcon icon);
