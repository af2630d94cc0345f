# The project's Java code, built into jars in build/lib so that the embedded JVM finds them next
# to the executables (<exe dir>/../lib/*.jar).
find_package(Java 17 REQUIRED COMPONENTS Development)
include(UseJava)
set(CMAKE_JAVA_COMPILE_FLAGS --release 17 -encoding UTF-8 -Xlint:all -Xlint:-options -XDstringConcat=inline)
