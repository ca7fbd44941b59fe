# cmake -DURL=<address> -P check_app_url.cmake
# Runs the build's validation of the online application's address and prints
# the host and identifier it derives.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/OurdinAppUrl.cmake")
ourdin_parse_app_url("${URL}")
message("host=${OURDIN_APP_HOST} identifier=${OURDIN_IDENTIFIER}")
