#pragma once
// Putting the platform together: every kit registers its component types and installs the
// systems it runs on. Each kit folder defines its own pair of functions.

namespace pounce {

class Engine;

// Engine, physics, navigation and every kit's component types.
void registerPlatformTypes();
// The physics and navigation systems, the virtual input layer and every kit's systems.
void installPlatform(Engine& engine);

void registerAdsKit();
void installAdsKit(Engine& engine);
void registerUiAnimKit();
void installUiAnimKit(Engine& engine);
void registerTweenKit();
void installTweenKit(Engine& engine);
void registerEnemyAiKit();
void installEnemyAiKit(Engine& engine);
void registerShooterKit();
void installShooterKit(Engine& engine);
void registerMessageKit();
void installMessageKit(Engine& engine);
void registerMinimapKit();

}  // namespace pounce
