#include "FeeKindLookup.h"

#include "ScreenContext.h"
#include "data/Queries.h"

QString LookupFeeKind(ScreenContext& context, const QString& fields, const QString& code) {
    return LookupFields(context.db, fields, QStringLiteral("TFC05"),
                        QStringLiteral("BRANCH='") + QuoteDoubled(context.branch) +
                            QStringLiteral("' AND FEE_KIND"),
                        code);
}
