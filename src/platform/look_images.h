#pragma once

// The small pictures the style sheets draw with: the tick of a ticked check box and the arrow of
// a drop-down box, each in a light and a dark ink, for fills of either kind, and in grey for
// disabled controls. They are resources of the window layer; the skin engine's style sheets name
// them as well, since the engine only ever runs inside a program built on that layer. Plain text,
// so that the skin maker, which has no toolkit, can write the names into the stored skins.

namespace platform {

inline constexpr char kTickLightImage[] = ":/qinghe/look/tick-light.xpm";
inline constexpr char kTickDarkImage[] = ":/qinghe/look/tick-dark.xpm";
inline constexpr char kArrowLightImage[] = ":/qinghe/look/arrow-light.xpm";
inline constexpr char kArrowDarkImage[] = ":/qinghe/look/arrow-dark.xpm";
// Grey, for disabled controls on any ground.
inline constexpr char kTickMutedImage[] = ":/qinghe/look/tick-muted.xpm";
inline constexpr char kArrowMutedImage[] = ":/qinghe/look/arrow-muted.xpm";

}  // namespace platform
