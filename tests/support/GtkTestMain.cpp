// main() for test programs that create widgets: GTK must be initialised once, before any test.
#include <gtest/gtest.h>
#include <gtkmm/main.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  Gtk::Main kit(argc, argv);
  return RUN_ALL_TESTS();
}
