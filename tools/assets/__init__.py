"""Content generators for the game's resource folder (textures, maps, sounds)."""
