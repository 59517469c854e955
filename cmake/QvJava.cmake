# The JDK: javac for the Java stand-ins, jni.h for the engine, the VM library
# for the JVM tests. Without JAVA_HOME, the JDK of the javac on the path.
find_package(Java 17 REQUIRED COMPONENTS Development)
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  get_filename_component(qv_javac ${Java_JAVAC_EXECUTABLE} REALPATH)
  get_filename_component(JAVA_HOME ${qv_javac}/../.. ABSOLUTE)
endif()
find_package(JNI REQUIRED COMPONENTS JVM)
include(UseJava)
