# The engine as the game and the kits see it: the headers game/ and platform/kits/ may include,
# and what those headers include in turn. These alone are on the include roots of game and kit
# code (pounce_include_root's `engine_surface`), so an include of anything else here (the scene
# compiler and its files, the store's SQLite side, the routine scheduler, the scene itself)
# fails to compile there. The engine's own code, the platform layers below the kits, the
# command and the tests see the whole engine.
set(POUNCE_ENGINE_SURFACE
    # What game code uses: objects, components and their description, time, routines, input,
    # audio, animation, ui widgets, preferences, scenes by name, log, random numbers, the
    # application (links, quitting) and one error shape.
    angles.h
    animation.h
    application.h
    assets.h
    audio.h
    component.h
    describe.h
    engine.h
    engine_types.h
    event.h
    game_object.h
    input.h
    lifetime.h
    log.h
    prefs/preference_store.h
    random.h
    ref.h
    registry.h
    result.h
    routine.h
    scene_manager.h
    system.h
    time.h
    transform.h
    ui.h
    # Reached through the headers above (and through those of physics and navigation): not
    # for game code to include by name.
    blueprint_list.h
    content.h
    number_range.h
    registry_codecs.h
    registry_types.h
    scene_blueprint.h
    trace.h
    value.h
)
