// The multi-bot manager lives in this layer.
namespace orvex {
int manager_layer_anchor() { return 0; }
}  // namespace orvex
