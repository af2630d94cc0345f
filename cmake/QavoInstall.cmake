# `cmake --install`: the host and the sandbox with their jars, the web client and the sample
# game; the libraries with their public headers, a CMake package (find_package(Qavo)) and a
# pkg-config file. Installed programs find their data under <prefix>/share/qavo.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QAVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/qavo)
set(QAVO_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qavo)
set(QAVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qavo)

# The layers a game project links, bottom up (the pkg-config file lists them top down).
set(qavo_exported
  qavo_engine qavo_engine_web qavo_platform_java qavo_platform_webview qavo_shared qavo_shared_webview
  qavo_sdk qavo_sdk_android qavo_sdk_root qavo_app qavo_sandbox)
set(qavo_present "")
foreach(target IN LISTS qavo_exported)
  if(TARGET ${target})
    list(APPEND qavo_present ${target})
  endif()
endforeach()

foreach(target IN LISTS qavo_present)
  # Headers come from the source tree when building, from <prefix>/include/qavo once installed.
  get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
  if(NOT dirs)
    set(dirs "")
  endif()
  set(mapped "")
  foreach(dir IN LISTS dirs)
    if(dir MATCHES "^${PROJECT_SOURCE_DIR}" OR dir MATCHES "^${PROJECT_BINARY_DIR}")
      list(APPEND mapped "$<BUILD_INTERFACE:${dir}>")
    else()
      list(APPEND mapped "${dir}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES mapped)
  # The JDK's headers come with JNI::JVM (below) on the consumer's machine.
  foreach(dir IN ITEMS ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
    list(TRANSFORM mapped REPLACE "^${dir}$" "$<BUILD_INTERFACE:${dir}>")
  endforeach()
  list(APPEND mapped "$<INSTALL_INTERFACE:${QAVO_INSTALL_INCLUDEDIR}>")
  string(REGEX REPLACE "^qavo_" "" name ${target})
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${mapped}" EXPORT_NAME ${name})
  # No path of this machine's toolchain in the package: the consumer's compiler finds GCC's
  # libbacktrace by name, and its own find_package(JNI) finds the JVM.
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  if(links)
    if(QAVO_LIBBACKTRACE)
      list(TRANSFORM links REPLACE "^${QAVO_LIBBACKTRACE}$"
        "$<BUILD_INTERFACE:${QAVO_LIBBACKTRACE}>$<INSTALL_INTERFACE:backtrace>")
    endif()
    if(JAVA_JVM_LIBRARY)
      list(TRANSFORM links REPLACE "^${JAVA_JVM_LIBRARY}$" "$<BUILD_INTERFACE:${JAVA_JVM_LIBRARY}>$<INSTALL_INTERFACE:JNI::JVM>")
    endif()
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${links}")
  endif()
endforeach()

# The warning flags are the project's own; the static libraries name them only as a link-only
# dependency, which an export has to carry.
install(TARGETS ${qavo_present} qavo_warnings EXPORT QavoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT QavoTargets NAMESPACE Qavo:: DESTINATION ${QAVO_INSTALL_CMAKEDIR})

foreach(dir device/engine device/platform device/shared device/sdk device/app standins/sandbox)
  get_filename_component(name ${dir} NAME)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${QAVO_INSTALL_INCLUDEDIR}/${name}
    FILES_MATCHING PATTERN "*.h" PATTERN "android" EXCLUDE PATTERN "TestDriver.h" EXCLUDE)
endforeach()

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QavoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/QavoConfig.cmake INSTALL_DESTINATION ${QAVO_INSTALL_CMAKEDIR}
  PATH_VARS QAVO_INSTALL_DATADIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QavoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QavoConfig.cmake ${PROJECT_BINARY_DIR}/QavoConfigVersion.cmake
  ${CMAKE_CURRENT_LIST_DIR}/QavoJdk.cmake DESTINATION ${QAVO_INSTALL_CMAKEDIR})

# pkg-config: qavo-sandbox (the sandbox platform and the engine under it, no JVM) and qavo
# (everything, requiring qavo-sandbox), each listing its libraries dependents first. No path of
# this machine's toolchain: GCC's libbacktrace is found by name, and the JDK is the `jvmdir`
# variable, which a consumer sets with pkg-config --define-variable=jvmdir=$JAVA_HOME.
# Its default is the distribution's alias of its default JDK (on Debian the one
# default-jdk-headless installs), which outlives JDK updates and is the same on every machine;
# this build's own JDK lends only its layout (lib/server, include, include/linux).
set(QAVO_PC_JVM_HOME "/usr/lib/jvm/default-java" CACHE STRING
  "The JDK that qavo.pc's jvmdir variable names by default")
set(qavo_sandbox_libs qavo_sandbox qavo_engine_web qavo_engine)
set(QAVO_PC_LIBS "")
set(QAVO_SANDBOX_PC_LIBS "")
list(REVERSE qavo_present)
foreach(target IN LISTS qavo_present)
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  if(target IN_LIST qavo_sandbox_libs)
    string(APPEND QAVO_SANDBOX_PC_LIBS " -l${output}")
  else()
    string(APPEND QAVO_PC_LIBS " -l${output}")
  endif()
endforeach()
# The engine names stack frames through the compiler's libbacktrace.
if(QAVO_LIBBACKTRACE)
  string(APPEND QAVO_SANDBOX_PC_LIBS " -lbacktrace")
endif()
string(APPEND QAVO_SANDBOX_PC_LIBS " -ldl")
get_filename_component(QAVO_JVM_HOME "${JAVA_INCLUDE_PATH}" DIRECTORY)
file(RELATIVE_PATH QAVO_JVM_LIBSUBDIR "${QAVO_JVM_HOME}" "${JAVA_JVM_LIBRARY}")
get_filename_component(QAVO_JVM_LIBSUBDIR "${QAVO_JVM_LIBSUBDIR}" DIRECTORY)
set(QAVO_PC_CFLAGS "")
foreach(dir IN ITEMS ${JAVA_INCLUDE_PATH} ${JAVA_INCLUDE_PATH2})
  file(RELATIVE_PATH sub "${QAVO_JVM_HOME}" "${dir}")
  string(APPEND QAVO_PC_CFLAGS " -I\${jvmdir}/${sub}")
endforeach()
# Relocatable: the prefix is found from where the file lies.
string(REGEX REPLACE "[^/]+" ".." QAVO_PC_TO_PREFIX "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qavo.pc.in ${PROJECT_BINARY_DIR}/qavo.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/qavo-sandbox.pc.in ${PROJECT_BINARY_DIR}/qavo-sandbox.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qavo.pc ${PROJECT_BINARY_DIR}/qavo-sandbox.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs and their data.
foreach(program qavo-host qavo-sandbox)
  if(TARGET ${program})
    # libjvm lives outside the default library path.
    set_target_properties(${program} PROPERTIES INSTALL_RPATH_USE_LINK_PATH TRUE)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
foreach(jar qavo_android_jar qavo_bridge_jar qavo_platform_sdk_jar)
  if(TARGET ${jar})
    install_jar(${jar} DESTINATION ${QAVO_INSTALL_DATADIR}/java)
  endif()
endforeach()
# The host's class-data archive, made again for the installed jars: it holds only for the paths
# it was made from. Not when staging into DESTDIR, where the jars are not yet where they run;
# without it the VM uses the JDK's own archive.
if(QAVO_HOST_CLASS_LIST AND TARGET qavo-host)
  install(CODE "
    set(qavo_java_dir \"\${CMAKE_INSTALL_PREFIX}/${QAVO_INSTALL_DATADIR}/java\")
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      file(GLOB qavo_jars \"\${qavo_java_dir}/*.jar\")
      list(SORT qavo_jars)
      string(REPLACE \";\" \":\" qavo_class_path \"\${qavo_jars}\")
      message(STATUS \"Archiving: \${qavo_java_dir}/qavo-host.jsa\")
      file(REMOVE \"\${qavo_java_dir}/qavo-host.jsa\" \"\${qavo_java_dir}/qavo-host.jsa.classpath\")
      execute_process(COMMAND \"${Java_JAVA_EXECUTABLE}\" -Xshare:dump -XX:+UseSerialGC
                              \"-XX:SharedClassListFile=${QAVO_HOST_CLASS_LIST}\"
                              \"-XX:SharedArchiveFile=\${qavo_java_dir}/qavo-host.jsa\"
                              -cp \"\${qavo_class_path}\"
                      RESULT_VARIABLE qavo_result OUTPUT_QUIET)
      if(qavo_result EQUAL 0)
        file(WRITE \"\${qavo_java_dir}/qavo-host.jsa.classpath\" \"\${qavo_class_path}\\n\")
      else()
        message(WARNING \"The host's class-data archive was not made; its VM uses the JDK's own\")
      endif()
    endif()")
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/web/ DESTINATION ${QAVO_INSTALL_DATADIR}/web
  PATTERN "node_modules" EXCLUDE PATTERN "*.test.js" EXCLUDE)
