// The automation engine lives in this layer.
namespace orvex {
int bot_layer_anchor() { return 0; }
}  // namespace orvex
