/*
 * Creates the player record and turns the comma text of its list columns into number lists. Each
 * list setter replaces the whole list through MySelfFunction, and none of them touches the
 * database.
 */
#include "game/data/Player.h"

#include "game/data/MySelfFunction.h"

eng::RefPtr<Player> player_sqlite;

eng::RefPtr<Player> Player::create()
{
    return eng::makeInitialized<Player>();
}

bool Player::init()
{
    return true;
}

Player::~Player() = default;

// Like the other list setters, this leaves one element of 0 for empty text, and a field without a
// leading number also becomes 0, so positions in the list are kept.
void Player::set_haved_sold(const std::string& text)
{
    haved_sold = MySelfFunction().string_to_valueVector(text);
}

void Player::set_haved_hero(const std::string& text)
{
    haved_hero = MySelfFunction().string_to_valueVector(text);
}

void Player::set_ishave_hero(const std::string& text)
{
    ishave_hero = MySelfFunction().string_to_valueVector(text);
}

void Player::set_hero_stop_time(const std::string& text)
{
    hero_stop_time = MySelfFunction().string_to_valueVector(text);
}

void Player::set_hero_skill_id(const std::string& text)
{
    hero_skill_id = MySelfFunction().string_to_valueVector(text);
}

void Player::set_hero_skill_start_level(const std::string& text)
{
    hero_skill_start_level = MySelfFunction().string_to_valueVector(text);
}

void Player::set_currentEnergy(const std::string& text)
{
    currentEnergy = MySelfFunction().string_to_valueVector(text);
}

void Player::set_heroday(const std::string& text)
{
    heroday = MySelfFunction().string_to_valueVector(text);
}
