/*
 * Checks the table-driven Java bindings against a running VM, mostly through the Java class
 * Fixture. Calls go from a C++ table row to JNI and back: constructors, fields and methods convert
 * values both ways, and a Java exception comes out as a C++ JavaException. Further tables with one
 * deliberate mistake each show how a bad row is reported, and wrong uses of good rows must be
 * rejected before JNI is called. The tests share one VM, so they also check that no exception is
 * left pending and put changed static fields back.
 */
#include "platform/java/ClassTable.h"
#include "platform/java/EngineClasses.h"
#include "platform/java/JavaBindingError.h"
#include "platform/java/JavaException.h"
#include "platform/java/Jvm.h"
#include "tests/device/platform/java/FixtureClasses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Platform::Java::Testing {
namespace {

using Method = FixtureClass::Method;
using Field = FixtureClass::Field;
using Text = std::optional<std::string>;

// Runs `call`, expecting it to throw E with exactly `message`.
template <typename E, typename F>
void ExpectThrowWithMessage(F&& call, const std::string& message) {
    // Returning normally counts as a failure. An exception of another type is not caught here and
    // goes on to GoogleTest, which reports it.
    try {
        call();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(ClassTable, ConstructorsAndInstanceFields) {
    LocalRef<jobject> plain = FixtureClass::New(Method::New);
    EXPECT_EQ(FixtureClass::Get<Text>(plain, Field::Name), "default");
    EXPECT_EQ(FixtureClass::Get<std::int32_t>(plain, Field::Count), 0);

    // Both constructors are called "<init>" in Java; the enumerator picks the row and with it the
    // signature. Describe joins the name and the count with a colon.
    LocalRef<jobject> named = FixtureClass::New(Method::NewNamed, "再按一次", 7);
    EXPECT_EQ(FixtureClass::Call<Text>(named, Method::Describe), "再按一次:7");

    FixtureClass::Set(named, Field::Count, 41);
    // Too wide for 32 bits: cut down to an int it would read back as 0.
    FixtureClass::Set(named, Field::Big, std::int64_t{1} << 40);
    FixtureClass::Set(named, Field::Ratio, 0.25);
    FixtureClass::Set(named, Field::Flag, true);
    // Both characters lie outside the basic plane: four bytes each in UTF-8, but a surrogate pair
    // in a Java string. They have to survive the conversion in both directions.
    FixtureClass::Set(named, Field::Name, "😀🎮");
    EXPECT_EQ(FixtureClass::Get<std::int32_t>(named, Field::Count), 41);
    EXPECT_EQ(FixtureClass::Get<std::int64_t>(named, Field::Big), std::int64_t{1} << 40);
    EXPECT_EQ(FixtureClass::Get<double>(named, Field::Ratio), 0.25);
    EXPECT_TRUE(FixtureClass::Get<bool>(named, Field::Flag));
    EXPECT_EQ(FixtureClass::Call<Text>(named, Method::Describe), "😀🎮:41");

    // A null pointer becomes a Java null, which reads back as nullopt and not as an empty string.
    FixtureClass::Set(named, Field::Name, nullptr);
    EXPECT_EQ(FixtureClass::Get<Text>(named, Field::Name), std::nullopt);
}

TEST(ClassTable, InstanceMethodsWidenArgumentsAsJavaDoes) {
    LocalRef<jobject> fixture = FixtureClass::New(Method::New);
    EXPECT_EQ(FixtureClass::Call<std::int32_t>(fixture, Method::Add, 2, 40), 42);
    // The row is "(JD)J", so this takes a long and a double: 2^40 times 0.5 is 2^39, beyond what
    // an int could carry.
    EXPECT_EQ(FixtureClass::Call<std::int64_t>(fixture, Method::Scale, std::int64_t{1} << 40, 0.5),
              std::int64_t{1} << 39);
    EXPECT_EQ(FixtureClass::Call<std::int64_t>(fixture, Method::Scale, 10, 2), 20);  // int to long and to double
    FixtureClass::Call(fixture, Method::Add, 1, 2);                                  // result discarded
}

TEST(ClassTable, StaticFields) {
    EXPECT_EQ(FixtureClass::GetStatic<std::int32_t>(Field::Answer), 42);
    EXPECT_EQ(FixtureClass::GetStatic<Text>(Field::Greeting), "再按一次退出應用");
    FixtureClass::SetStatic(Field::Greeting, std::string("😀"));
    EXPECT_EQ(FixtureClass::GetStatic<Text>(Field::Greeting), "😀");
    // The static field lives as long as the VM, so the greeting is put back; otherwise a repeated
    // run would fail at the first check of it.
    FixtureClass::SetStatic(Field::Greeting, "再按一次退出應用");
}

TEST(ClassTable, PlayerCurrentActivityIsAStaticActivityField) {
    // No activity is set here, so the field holds null, which arrives as an empty reference
    // without an error.
    EXPECT_FALSE(EnginePlayerClass::GetStatic<LocalRef<jobject>>(EnginePlayerClass::Field::CurrentActivity));
}

TEST(ClassTable, JavaExceptionMessageReachesCppAndIsCleared) {
    LocalRef<jobject> fixture = FixtureClass::New(Method::New);
    try {
        FixtureClass::Call(fixture, Method::Fail, "加載失敗 😀");
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(std::string(e.what()), "加載失敗 😀");
        EXPECT_EQ(e.ClassName(), "java.lang.IllegalStateException");
        // The throwable itself stays available next to its message and class name.
        EXPECT_NE(e.Throwable(), nullptr);
    }
    // While an exception is pending JNI permits only a few calls, so it must be cleared before the
    // C++ exception travels on. The call after this shows that the same object still works.
    EXPECT_FALSE(Jvm::Env()->ExceptionCheck());
    EXPECT_EQ(FixtureClass::Call<std::int32_t>(fixture, Method::Add, 1, 1), 2);
}

TEST(ClassTable, JavaExceptionWithoutMessageUsesToString) {
    try {
        FixtureClass::CallStatic(Method::FailWithoutMessage);
        FAIL() << "no exception";
    } catch (const JavaException& e) {
        // Without a message, Java's toString is just the class name, so the text and ClassName()
        // are equal here.
        EXPECT_EQ(std::string(e.what()), "java.lang.UnsupportedOperationException");
        EXPECT_EQ(e.ClassName(), "java.lang.UnsupportedOperationException");
    }
    EXPECT_FALSE(Jvm::Env()->ExceptionCheck());
}

// Each table from here on differs from what Java declares in one respect, in this one the
// parameter and result types. Defining it does no harm by itself: the error comes when Class() is
// called.
#define QAVO_WRONG_SIGNATURE_METHODS(X) X(Add, "add", "(JJ)J", Instance)
QAVO_JAVA_CLASS(WrongSignatureClass, "engine/bridgetest/Fixture", QAVO_WRONG_SIGNATURE_METHODS, QAVO_JAVA_NO_MEMBERS);
// A method name that Fixture does not have, with a well-formed signature.
#define QAVO_WRONG_NAME_METHODS(X) X(Subtract, "subtract", "(II)I", Instance)
QAVO_JAVA_CLASS(WrongNameClass, "engine/bridgetest/Fixture", QAVO_WRONG_NAME_METHODS, QAVO_JAVA_NO_MEMBERS);
// Name and signature are right, but JNI looks up static and instance methods separately, so the
// row is not found.
#define QAVO_WRONG_KIND_METHODS(X) X(Add, "add", "(II)I", Static)
QAVO_JAVA_CLASS(WrongKindClass, "engine/bridgetest/Fixture", QAVO_WRONG_KIND_METHODS, QAVO_JAVA_NO_MEMBERS);
// The field is an int in Java; a field's type is part of its lookup, so asking for a long fails.
#define QAVO_WRONG_FIELD_FIELDS(X) X(Count, "count", "J", Instance)
QAVO_JAVA_CLASS(WrongFieldClass, "engine/bridgetest/Fixture", QAVO_JAVA_NO_MEMBERS, QAVO_WRONG_FIELD_FIELDS);
// Here the class itself is missing, so the error names the class and not the method.
#define QAVO_MISSING_CLASS_METHODS(X) X(Run, "run", "()V", Instance)
QAVO_JAVA_CLASS(MissingClass, "engine/bridgetest/Missing", QAVO_MISSING_CLASS_METHODS, QAVO_JAVA_NO_MEMBERS);
// The signature lacks its closing parenthesis and its result, so it fails as malformed, not as a
// method that was not found.
#define QAVO_MALFORMED_METHODS(X) X(Add, "add", "(II", Instance)
QAVO_JAVA_CLASS(MalformedClass, "engine/bridgetest/Fixture", QAVO_MALFORMED_METHODS, QAVO_JAVA_NO_MEMBERS);

TEST(ClassTable, WrongTableRowsFailClearlyOnEveryUse) {
    // The second round must give the same messages, so a failed first use may not leave a
    // half-filled table that later passes as usable.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ExpectThrowWithMessage<JavaBindingError>([] { WrongSignatureClass::Class(); },
                                                 "Java method not found: engine/bridgetest/Fixture.add(JJ)J");
        ExpectThrowWithMessage<JavaBindingError>([] { WrongNameClass::Class(); },
                                                 "Java method not found: engine/bridgetest/Fixture.subtract(II)I");
        ExpectThrowWithMessage<JavaBindingError>([] { WrongKindClass::Class(); },
                                                 "Java static method not found: engine/bridgetest/Fixture.add(II)I");
        ExpectThrowWithMessage<JavaBindingError>([] { WrongFieldClass::Class(); },
                                                 "Java field not found: engine/bridgetest/Fixture.count:J");
        ExpectThrowWithMessage<JavaBindingError>([] { MissingClass::Class(); },
                                                 "Java class not found: engine/bridgetest/Missing");
        ExpectThrowWithMessage<JavaBindingError>([] { MalformedClass::Class(); },
                                                 "malformed JNI method signature: (II");
        // A failed JNI lookup raises a Java error in the VM; it has to be cleared once it has been
        // turned into a JavaBindingError.
        EXPECT_FALSE(Jvm::Env()->ExceptionCheck());
    }
    // The VM is fine afterwards.
    EXPECT_EQ(FixtureClass::GetStatic<std::int32_t>(Field::Answer), 42);
}

TEST(ClassTable, MismatchedUseFailsBeforeReachingTheVm) {
    LocalRef<jobject> fixture = FixtureClass::New(Method::New);
    // Each message starts with the row it concerns, a method as Class.name(signature) and a field
    // as Class.name:type, and arguments are counted from 1. Widening goes one way only: an int may
    // be passed for a long, as the Scale test does, but a long for an int is refused even when its
    // value would fit.
    const struct {
        const char* label;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"text for int", [&] { FixtureClass::Call<std::int32_t>(fixture, Method::Add, "1", 2); },
         "engine/bridgetest/Fixture.add(II)I: argument 1 is text, the Java type is I"},
        {"long for int", [&] { FixtureClass::Call<std::int32_t>(fixture, Method::Add, 1, std::int64_t{2}); },
         "engine/bridgetest/Fixture.add(II)I: argument 2 is int64_t, the Java type is I"},
        {"too few", [&] { FixtureClass::Call<std::int32_t>(fixture, Method::Add, 1); },
         "engine/bridgetest/Fixture.add(II)I: takes 2 argument(s), 1 given"},
        {"bool result of int", [&] { FixtureClass::Call<bool>(fixture, Method::Add, 1, 2); },
         "engine/bridgetest/Fixture.add(II)I: the Java type is I, cannot be read as bool"},
        {"static use of instance", [&] { FixtureClass::CallStatic<std::int32_t>(Method::Add, 1, 2); },
         "engine/bridgetest/Fixture.add(II)I: cannot be used as a static method"},
        {"instance use of static", [&] { FixtureClass::Call<Text>(fixture, Method::Echo, "x"); },
         "engine/bridgetest/Fixture.echo(Ljava/lang/String;)Ljava/lang/String;: cannot be used as an instance method"},
        {"method as constructor", [&] { FixtureClass::New(Method::Add, 1, 2); },
         "engine/bridgetest/Fixture.add(II)I: cannot be used as a constructor"},
        {"null target", [&] { FixtureClass::Call<std::int32_t>(nullptr, Method::Add, 1, 2); },
         "engine/bridgetest/Fixture.add(II)I: called on a null object"},
        {"object for int field", [&] { FixtureClass::Set(fixture, Field::Count, fixture); },
         "engine/bridgetest/Fixture.count:I: argument 1 is Java object, the Java type is I"},
        {"static field as instance", [&] { FixtureClass::Get<std::int32_t>(fixture, Field::Answer); },
         "engine/bridgetest/Fixture.ANSWER:I: cannot be used as an instance field"},
        {"int field as text", [&] { FixtureClass::Get<Text>(fixture, Field::Count); },
         "engine/bridgetest/Fixture.count:I: the Java type is I, cannot be read as std::optional<std::string>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ExpectThrowWithMessage<JavaBindingError>(c.call, c.message);
    }
    // The checks compare the C++ types with the row, so the VM has not been asked and has nothing
    // to report.
    EXPECT_FALSE(Jvm::Env()->ExceptionCheck());
}

TEST(ClassBindingSignature, SplitsParametersAndResult) {
    std::vector<std::string> parameters;
    std::string result;
    // Covers each kind of part: a primitive, a class up to its semicolon, an array of primitives,
    // a two-dimensional array of objects and another primitive.
    ClassBinding::ParseSignature("(ILjava/lang/String;[J[[Lgames/qavo/sdk/LoginCallback;Z)V", parameters, result);
    EXPECT_EQ(parameters,
              (std::vector<std::string>{"I", "Ljava/lang/String;", "[J", "[[Lgames/qavo/sdk/LoginCallback;", "Z"}));
    EXPECT_EQ(result, "V");
    // The vector still holds the five parts from above; parsing has to replace them, not add to
    // them.
    ClassBinding::ParseSignature("()[Ljava/lang/Object;", parameters, result);
    EXPECT_TRUE(parameters.empty());
    EXPECT_EQ(result, "[Ljava/lang/Object;");

    // Among these are text after the result "(I)VV", an unknown letter "(Q)V", a class without a
    // name "(L;)V" or without its semicolon, and arrays that lack an element type or have void as
    // one.
    for (const char* malformed :
         {"", "I", "(I", "(I)", "(I)VV", "(Q)V", "(L;)V", "(Ljava/lang/String)V", "([)V", "()[V"}) {
        EXPECT_THROW(ClassBinding::ParseSignature(malformed, parameters, result), JavaBindingError) << malformed;
    }
}

}  // namespace
}  // namespace Platform::Java::Testing
