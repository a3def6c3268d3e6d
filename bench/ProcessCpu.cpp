#include "ProcessCpu.h"

#include <unistd.h>
#include <QFile>
#include <QStringList>

namespace {

double Ticks() {
    return double(sysconf(_SC_CLK_TCK));
}

}  // namespace

double ProcessCpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    // The name in parentheses may hold spaces: the fields are counted after its end.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the whole line.
    return fields.size() > 12 ? (fields.at(11).toDouble() + fields.at(12).toDouble()) / Ticks() : 0;
}

double ProcessesCpuSeconds(const QList<qint64>& pids) {
    double seconds = 0;
    for (const qint64 pid : pids) seconds += ProcessCpuSeconds(pid);
    return seconds;
}

MachineCpu MachineCpu::Now() {
    QFile stat(QStringLiteral("/proc/stat"));
    MachineCpu cpu;
    if (!stat.open(QIODevice::ReadOnly)) return cpu;
    // "cpu user nice system idle iowait irq softirq steal ..."
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    for (int n = 1; n < fields.size() && n <= 8; ++n) {
        const double ticks = fields.at(n).toDouble() / Ticks();
        cpu.total += ticks;
        if (n != 4 && n != 5) cpu.busy += ticks;
    }
    return cpu;
}
