#pragma once

#include <QString>

struct ScreenContext;

// Fields of the branch's fee kind with the code (in any case), ";"-separated; empty when the
// branch has no such fee kind.
QString LookupFeeKind(ScreenContext& context, const QString& fields, const QString& code);
