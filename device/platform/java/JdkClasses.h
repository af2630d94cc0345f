#pragma once

// Class tables of the JDK classes the bridge itself uses (boxing, proxies, exceptions).

#include "platform/java/ClassTable.h"

namespace Platform::Java::Jdk {

QAVO_JAVA_CLASS(StringClass, "java/lang/String", QAVO_JAVA_NO_MEMBERS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_BOOLEAN_METHODS(X)                         \
    X(ValueOf, "valueOf", "(Z)Ljava/lang/Boolean;", Static) \
    X(BooleanValue, "booleanValue", "()Z", Instance)
QAVO_JAVA_CLASS(BooleanClass, "java/lang/Boolean", QAVO_JDK_BOOLEAN_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_INTEGER_METHODS(X) X(ValueOf, "valueOf", "(I)Ljava/lang/Integer;", Static)
QAVO_JAVA_CLASS(IntegerClass, "java/lang/Integer", QAVO_JDK_INTEGER_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_LONG_METHODS(X) X(ValueOf, "valueOf", "(J)Ljava/lang/Long;", Static)
QAVO_JAVA_CLASS(LongClass, "java/lang/Long", QAVO_JDK_LONG_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_DOUBLE_METHODS(X) X(ValueOf, "valueOf", "(D)Ljava/lang/Double;", Static)
QAVO_JAVA_CLASS(DoubleClass, "java/lang/Double", QAVO_JDK_DOUBLE_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_NUMBER_METHODS(X)             \
    X(IntValue, "intValue", "()I", Instance)   \
    X(LongValue, "longValue", "()J", Instance) \
    X(DoubleValue, "doubleValue", "()D", Instance)
QAVO_JAVA_CLASS(NumberClass, "java/lang/Number", QAVO_JDK_NUMBER_METHODS, QAVO_JAVA_NO_MEMBERS);

#define QAVO_JDK_RUNTIME_EXCEPTION_METHODS(X) X(Construct, "<init>", "(Ljava/lang/String;)V", Instance)
QAVO_JAVA_CLASS(RuntimeExceptionClass, "java/lang/RuntimeException", QAVO_JDK_RUNTIME_EXCEPTION_METHODS,
                QAVO_JAVA_NO_MEMBERS);

}  // namespace Platform::Java::Jdk
