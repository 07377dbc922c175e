// The main of every test executable: links in the components of the libraries under test, which
// the test scenes name, then runs the tests. OSTMERE_TESTED_COMPONENTS names the registration
// function, OSTMERE_TESTED_COMPONENTS_HEADER its header.
#include OSTMERE_TESTED_COMPONENTS_HEADER

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    OSTMERE_TESTED_COMPONENTS();
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
