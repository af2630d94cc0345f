#pragma once

// java.lang.System, through whose properties tests configure the stand-ins and read the VM's
// options back.

#include "platform/java/ClassTable.h"

namespace TestSupport {

#define QAVO_TEST_SYSTEM_METHODS(X)                                                 \
    X(GetProperty, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;", Static) \
    X(SetProperty, "setProperty", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", Static)
QAVO_JAVA_CLASS(SystemClass, "java/lang/System", QAVO_TEST_SYSTEM_METHODS, QAVO_JAVA_NO_MEMBERS);

}  // namespace TestSupport
