# The blocking-wait seam (src/common/Wait.cpp) hands the input it held back to the window
# system's queue, through Qt's platform interface.
target_link_libraries(farunacore PRIVATE Qt6::GuiPrivate)
