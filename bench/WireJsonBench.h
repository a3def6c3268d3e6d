#pragma once

#include <QList>

#include "SideBySide.h"
#include "data/RemoteWire.h"

// The wire's JSON (RapidJSON) beside Qt's QJsonDocument on one real answer: writing it as the
// service does and reading it as the program does, each into the same values.
QList<Figure> WireJsonFigures(const RemoteWire::Answer& answer);
