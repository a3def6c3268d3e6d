/*
 * Checks what ProvideRuntimeFolder does with XDG_RUNTIME_DIR: without a value the process gets a
 * folder closed to other users, and a value already there stays. The two plain tests change the
 * variable in the test process itself, so they hold a RuntimeVariable that restores it at the end.
 * The parameterized test leaves that process alone and starts the programs as children with an
 * edited copy of the environment.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <ostream>

#include "startup/RuntimeFolder.h"

namespace {

// Sets or clears XDG_RUNTIME_DIR for one test and puts the earlier value back.
class RuntimeVariable {
  public:
    // had_ is kept beside the value because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing.
    RuntimeVariable() : had_(qEnvironmentVariableIsSet(Name)), earlier_(qgetenv(Name)) {}
    ~RuntimeVariable() { had_ ? qputenv(Name, earlier_) : qunsetenv(Name); }
    static constexpr const char* Name = "XDG_RUNTIME_DIR";

  private:
    bool had_;
    QByteArray earlier_;
};

TEST(RuntimeFolderTest, WithoutASessionTheProgramGetsAPrivateFolder) {
    RuntimeVariable keep;
    qunsetenv(RuntimeVariable::Name);
    ProvideRuntimeFolder();
    const QFileInfo folder(qEnvironmentVariable(RuntimeVariable::Name));
    ASSERT_TRUE(folder.isDir()) << folder.filePath().toStdString();
    EXPECT_TRUE(folder.isWritable());
    // Qt reports the current user's rights in the User flags as well as the owner's; with those
    // masked off, exactly mode 0700 must remain.
    EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
        << "no one else may read or enter it";
}

TEST(RuntimeFolderTest, TheSessionsFolderIsKept) {
    RuntimeVariable keep;
    qputenv(RuntimeVariable::Name, "/run/user/1234");
    ProvideRuntimeFolder();
    EXPECT_EQ(qEnvironmentVariable(RuntimeVariable::Name), QStringLiteral("/run/user/1234"));
}

struct ProgramCase {
    const char* name;
    const char* path;
};

// GoogleTest finds this through the argument's namespace and prints the name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const ProgramCase& program, std::ostream* out) {
    *out << program.name;
}

class QuietStartTest : public testing::TestWithParam<ProgramCase> {};

// Each program started without arguments ends at once with its usage status; before that it
// has made its application object, which is where Qt would warn.
TEST_P(QuietStartTest, NoRuntimeFolderWarningWithoutASession) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(RuntimeVariable::Name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    // Qt writes its warnings to standard error by default, so both streams are read as one.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QString::fromUtf8(GetParam().path), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_EQ(program.exitCode(), 2) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("XDG_RUNTIME_DIR"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, QuietStartTest,
                         testing::Values(ProgramCase{"FeeScreen", TF40110_PROGRAM},
                                         ProgramCase{"Payments", TF40120_PROGRAM},
                                         ProgramCase{"ClassView", TF40130_PROGRAM},
                                         ProgramCase{"Notices", TF40140_PROGRAM},
                                         ProgramCase{"Service", TF_SERVICE_PROGRAM},
                                         ProgramCase{"DemoData", TF_DEMODATA_PROGRAM}),
                         [](const testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
