# The JDK for the Java and JNI modules. Without JAVA_HOME (variable or environment), the JDK
# whose javac is on the PATH is the one: CMake's modules then find its headers and libjvm
# whatever the JDK's folder is called. An Android NDK build takes jni.h from the NDK instead.
if(NOT ANDROID AND NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  find_program(QAVO_JAVAC_PROGRAM javac)
  if(QAVO_JAVAC_PROGRAM)
    file(REAL_PATH "${QAVO_JAVAC_PROGRAM}" qavo_javac_real)
    cmake_path(GET qavo_javac_real PARENT_PATH qavo_jdk_bin)
    cmake_path(GET qavo_jdk_bin PARENT_PATH qavo_jdk_home)
    set(JAVA_HOME "${qavo_jdk_home}" CACHE PATH "The JDK (found from javac on the PATH)")
  endif()
endif()
