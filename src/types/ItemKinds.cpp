// The item kinds' storage modules are added beside this file as they are built.
namespace nw::types {
} // namespace nw::types
