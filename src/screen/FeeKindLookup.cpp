/*
 * Builds a condition on branch and fee kind code, both wrapped as SqlText, and returns what
 * LookupFields finds.
 */
#include "FeeKindLookup.h"

#include "ScreenContext.h"
#include "data/Queries.h"
#include "text/TextRoutines.h"

QString LookupFeeKind(ScreenContext& context, const QString& fields, const QString& code) {
    SqlStatement condition;
    condition << u"BRANCH=" << SqlText{context.branch} << u" AND FEE_KIND="
              << SqlText{NzText(code)};
    return LookupFields(context.db, fields, QStringLiteral("TFC05"), condition);
}
