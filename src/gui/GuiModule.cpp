// The desktop program's widgets are added beside this file as they are built.
namespace nw::gui {
} // namespace nw::gui
