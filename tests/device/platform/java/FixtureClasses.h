/*
 * Describes two Java test classes, Fixture and Calculator, to the C++ bindings, so that tests can
 * name their members by enumerator instead of by string. Each list macro holds one row per member
 * and is handed to QAVO_JAVA_CLASS, which makes a class with Method and Field enumerators from it.
 * Tests pass these to calls such as New, Call, Get and Set, which check the C++ arguments against
 * the row's signature. The rows repeat what the Java sources declare, so the two have to be
 * changed together.
 */
#pragma once

#include "testing/support/JvmTestEnvironment.h"

#include "platform/java/ClassTable.h"

#include <string>
#include <vector>

namespace Platform::Java::Testing {

// A row gives the enumerator, the Java name, the JNI signature and whether the member is static.
// For example, "(JD)J" takes a long and a double and returns a long. A wrong name, signature or
// kind still compiles and shows up as a JavaBindingError at run time. The three constructors share
// the name "<init>" and the result V, so their parameters alone tell them apart and each needs its
// own enumerator.
#define QAVO_FIXTURE_METHODS(X)                                                                             \
    X(New, "<init>", "()V", Instance)                                                                       \
    X(NewNamed, "<init>", "(Ljava/lang/String;I)V", Instance)                                               \
    X(NewFailing, "<init>", "(ZLjava/lang/String;)V", Instance)                                             \
    X(Add, "add", "(II)I", Instance)                                                                        \
    X(Scale, "scale", "(JD)J", Instance)                                                                    \
    X(Describe, "describe", "()Ljava/lang/String;", Instance)                                               \
    X(Fail, "fail", "(Ljava/lang/String;)V", Instance)                                                      \
    X(FailWithoutMessage, "failWithoutMessage", "()V", Static)                                              \
    X(Echo, "echo", "(Ljava/lang/String;)Ljava/lang/String;", Static)                                       \
    X(IsNull, "isNull", "(Ljava/lang/String;)Z", Static)                                                    \
    X(Utf16Length, "utf16Length", "(Ljava/lang/String;)I", Static)                                          \
    X(CodeUnits, "codeUnits", "(Ljava/lang/String;)Ljava/lang/String;", Static)                             \
    X(FromUnits, "fromUnits", "(Ljava/lang/String;)Ljava/lang/String;", Static)                             \
    X(AddFromThreads, "addFromThreads", "(Lengine/bridgetest/Calculator;II)J", Static)                      \
    X(CallAdd, "callAdd", "(Lengine/bridgetest/Calculator;II)I", Static)                                    \
    X(CallEcho, "callEcho", "(Lengine/bridgetest/Calculator;Ljava/lang/String;)Ljava/lang/String;", Static) \
    X(ObjectMethods, "objectMethods", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/String;", Static)   \
    X(TouchAndCatch, "touchAndCatch", "(Lengine/bridgetest/Calculator;)Ljava/lang/String;", Static)         \
    X(RunOnNewThread, "runOnNewThread", "(Ljava/lang/Runnable;)Ljava/lang/String;", Static)                 \
    X(Hold, "hold", "(Ljava/lang/Object;)V", Static)                                                        \
    X(AddHeld, "addHeld", "(II)I", Static)                                                                  \
    X(Collect, "collect", "()V", Static)                                                                    \
    X(CountThreadsNamed, "countThreadsNamed", "(Ljava/lang/String;)I", Static)
// Fields carry a bare type in place of a signature: "I" for an int, "J" for a long, "Z" for a
// boolean, and a class name between "L" and ";".
#define QAVO_FIXTURE_FIELDS(X)                            \
    X(Answer, "ANSWER", "I", Static)                      \
    X(Greeting, "greeting", "Ljava/lang/String;", Static) \
    X(Name, "name", "Ljava/lang/String;", Instance)       \
    X(Count, "count", "I", Instance)                      \
    X(Big, "big", "J", Instance)                          \
    X(Ratio, "ratio", "D", Instance)                      \
    X(Flag, "flag", "Z", Instance)
QAVO_JAVA_CLASS(FixtureClass, "engine/bridgetest/Fixture", QAVO_FIXTURE_METHODS, QAVO_FIXTURE_FIELDS);

// The methods differ in the types they carry: int, string, long, double, boolean, object and no
// value at all. All are instance methods, so a call needs an object.
#define QAVO_CALCULATOR_METHODS(X)                                      \
    X(Add, "add", "(II)I", Instance)                                    \
    X(Echo, "echo", "(Ljava/lang/String;)Ljava/lang/String;", Instance) \
    X(Twice, "twice", "(J)J", Instance)                                 \
    X(Half, "half", "(D)D", Instance)                                   \
    X(Negate, "negate", "(Z)Z", Instance)                               \
    X(Touch, "touch", "()V", Instance)                                  \
    X(Pass, "pass", "(Ljava/lang/Object;)Ljava/lang/Object;", Instance)
// QAVO_JAVA_NO_MEMBERS takes the place of the field list, since this table names methods alone.
QAVO_JAVA_CLASS(CalculatorClass, "engine/bridgetest/Calculator", QAVO_CALCULATOR_METHODS, QAVO_JAVA_NO_MEMBERS);

// The name is in JNI's form, with slashes instead of dots, and must match the one in the
// CalculatorClass table. As an inline variable it is one object, shared by the sources that
// include this header.
inline const std::vector<std::string> CALCULATOR{"engine/bridgetest/Calculator"};

// Everything the VM printed since the last call (warnings, -Xcheck:jni reports).
using TestSupport::TakeVmOutput;
using TestSupport::TakeVmWarnings;

}  // namespace Platform::Java::Testing
