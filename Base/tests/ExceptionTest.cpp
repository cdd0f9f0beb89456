/*
 * Tests the exception family, the crash handler's silence and the guard that turns SIGSEGV into a
 * C++ exception. The family tests build, copy, throw and catch the classes directly and compare
 * message texts, exit codes and runtime type ids. The type registry is process-wide state, so the
 * test that uses it tears it down before and after its own work. The signal tests work on process
 * state too: one compares the installed action before, during and after a guard, the other faults
 * inside a forked child and reads the result from the child's exit status.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "CrashHandler.h"
#include "DataPersistence.h"
#include "ExceptionHandler.h"
#include "SignalException.h"

// Each row's object is copied into a member of the base type, which slices off the derived part.
// The texts can therefore only match if they are held by the base class, and a message kept in a
// derived class would fail here.
TEST(ExceptionFamily, DefaultMessages) {
  struct Case {
    Viraz::ExceptionHandler e;
    const char* text;
  } cases[] = {
      {Viraz::ExceptionHandler(), "Korvan Exception"},
      {Viraz::FileSystemError(), "Korvan Exception"},
      {Viraz::BadFormatError(), "Korvan Exception"},
      {Viraz::ValueError(), "Korvan Exception"},
      {Viraz::ExceptionAbortion(), "Aborted operation"},
      {Viraz::ExceptionXMLParsing(), "XML parse exception"},
      {Viraz::ExceptionFiles(), "-=*Error: Unknown file exeption!"},
      {Viraz::ExceptionMemoryIssue(), "Error: No enough memory!"},
      {Viraz::ExceptionAccessConflict(), "-=*Error: Access confliction"},
      {Viraz::ExceptionAbnormalTermination(), "-=*Error: abnormal program end"},
      {Viraz::SystemExitException(), "System exit"},
      {Viraz::ExceptionWrongValue("bad value"), "bad value"},
      {Viraz::RuntimeError(std::string("runtime")), "runtime"},
      {Viraz::ExceptionAbortion("Aborting..."), "Aborting..."},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.e.what(), c.text);
}

TEST(ExceptionFamily, FileMessagesAndCopies) {
  Viraz::ExceptionFiles byName("Cannot read", "/data/run.1/mesh.unv");
  EXPECT_STREQ(byName.what(), "Cannot read: /data/run.1/mesh.unv");
  EXPECT_EQ(byName.get_file().document_path(), "/data/run.1/mesh.unv");

  // Given a DocumentInfo, the message ends in the bare file name; given a string, as above, it
  // ends in the full path. The dot in the folder name run.1 must not disturb either form.
  Viraz::ExceptionFiles byInfo("Cannot read", Viraz::DocumentInfo("/data/run.1/mesh.unv"));
  EXPECT_STREQ(byInfo.what(), "Cannot read: mesh.unv");
  Viraz::ExceptionFiles copy(byInfo);
  EXPECT_STREQ(copy.what(), "Cannot read: mesh.unv");
  EXPECT_EQ(copy.get_file().document_name(), "mesh.unv");

  Viraz::SystemExitException exit;
  EXPECT_EQ(exit.getExitCode(), 1);
  exit.setExitCode(42);
  Viraz::SystemExitException exitCopy(exit);
  EXPECT_EQ(exitCopy.getExitCode(), 42);

  Viraz::ExceptionHandler a("first"), b("second");
  a = b;
  EXPECT_STREQ(a.what(), "second");

  // The cast gives the null pointer the type const char*, so that overload is the one chosen. A
  // null text is refused with std::logic_error, which lies outside this family.
  EXPECT_THROW(Viraz::ExceptionHandler(static_cast<const char*>(nullptr)), std::logic_error);
}

TEST(ExceptionFamily, CatchersTellKindsApart) {
  try {
    throw Viraz::ExceptionMemoryIssue();
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "Error: No enough memory!");
  }
  try {
    throw Viraz::ExceptionMemoryIssue();
  } catch (const Viraz::ExceptionHandler& e) {
    EXPECT_STREQ(e.what(), "Error: No enough memory!");
  }
  // A std::exception handler sees no other kind.
  bool reachedFamily = false;
  // The inner handler comes first, so it would take the exception if ValueError had std::exception
  // as an accessible base. Only a ValueError that passes it reaches the outer handler and sets the
  // flag checked at the end.
  try {
    try {
      throw Viraz::ValueError("v");
    } catch (const std::exception&) {
      ADD_FAILURE() << "ValueError caught as std::exception";
    }
  } catch (const Viraz::ExceptionHandler& e) {
    reachedFamily = true;
    // The handler binds by reference, so the thrown object keeps its dynamic type and the cast can
    // still find ValueError.
    EXPECT_NE(dynamic_cast<const Viraz::ValueError*>(&e), nullptr);
  }
  EXPECT_TRUE(reachedFamily);
}

TEST(ExceptionFamily, RegistersUnderRootClass) {
  // Starts from an emptied registry, whatever an earlier test in this process has registered.
  // RootClass is then registered before ExceptionHandler, which is later looked up as its
  // descendant.
  Viraz::TypeInfo::destruct();
  Viraz::TypeInfo::init();
  Viraz::RootClass::init();
  Viraz::ExceptionHandler::init();
  Viraz::DataPersistence::init();
  Viraz::ValueError v("x");
  // ValueError has no type id of its own here: it answers with the id and the name of
  // ExceptionHandler.
  EXPECT_EQ(v.getTypeId(), Viraz::ExceptionHandler::getClassTypeId());
  EXPECT_TRUE(v.is_inherited_from(Viraz::RootClass::getClassTypeId()));
  EXPECT_STREQ(v.getTypeId().get_name(), "Viraz::ExceptionHandler");
  Viraz::TypeInfo::destruct();
}

TEST(ExceptionFamily, ReportExceptionAndCrashHandlerAreSilent) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Viraz::RuntimeError("r").ReportException();
  EXPECT_EQ(Viraz::CrashHandler::dumpDirectory(), "");
  Viraz::CrashHandler::install("/tmp", "3.4", {});
  EXPECT_EQ(Viraz::CrashHandler::dumpDirectory(), "");
  EXPECT_EQ(Viraz::CrashHandler::lastDumpPath(), "");
  Viraz::CrashHandler::uninstall();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

namespace {
// The pointer itself is volatile, so its value is loaded at run time and the compiler cannot treat
// the store as a known null write and remove it.
int* volatile gNowhere = nullptr;
void touchNowhere() { *gNowhere = 1; }
// Called through a pointer, so that the compiler cannot prove the call throws nothing and drop
// the handler around it.
void (*volatile gFault)() = touchNowhere;

bool segvBlocked() {
  sigset_t cur;
  // With a null set the call changes nothing and only reads the mask of the calling thread.
  pthread_sigmask(SIG_BLOCK, nullptr, &cur);
  return sigismember(&cur, SIGSEGV) == 1;
}
}  // namespace

TEST(SignalGuard, RestoresPreviousAction) {
  struct sigaction before{};
  sigaction(SIGSEGV, nullptr, &before);
  {
    // The inner block ends the guard's life before the action is read again below.
    Viraz::SignalException guard;
    EXPECT_FALSE(guard.failed());
    struct sigaction during{};
    sigaction(SIGSEGV, nullptr, &during);
    EXPECT_EQ(during.sa_handler, &Viraz::SignalException::throw_signal);
  }
  struct sigaction after{};
  sigaction(SIGSEGV, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// The guard is run in a child process: if it failed, the fault would end the test program.
TEST(SignalGuard, TurnsRepeatedFaultsIntoExceptions) {
  // Pending output is flushed before the fork, or the child would inherit a copy of it in its own
  // buffers.
  fflush(nullptr);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int caught = 0;
    Viraz::SignalException guard;
    // One fault is not enough: if SIGSEGV were still blocked after the first exception left the
    // handler, the second fault would kill the child instead of reaching the catch.
    for (int i = 0; i < 3; ++i) {
      try {
        gFault();
      } catch (const std::runtime_error& e) {
        if (std::string(e.what()) == "throw_signal" && !segvBlocked()) ++caught;
      }
    }
    // The status tells how far the child got: 12 means that two of the three faults were caught.
    // _exit also keeps the child from running the exit handlers it shares with the test program.
    _exit(caught == 3 ? 0 : 10 + caught);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // WEXITSTATUS has a meaning only for a child that exited, so a child killed by a signal has to
  // stop the test here.
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
