// Placeholder until the candela selector lands.
namespace Lumenpick { int placeholder() { return 0; } }
